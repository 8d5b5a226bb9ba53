% The installed help file: its text, and its body when the module is missing.

%!test
%! text = evalc('help TQ7');
%! for part = {'[DATA, COMMENT] = TQ7(PATH)', 'series mode', 'matrix mode', 'VOKDLL_FILE', ...
%!             'No file found.', 'VokDll:OpenFile', 'Too many output arguments', 'Example', ...
%!             'TQ7:tooManyCommentLines', 'TQ7:missingValues', 'TQ7:droppedValues', 'TQ7:tooManySegments', ...
%!             'TQ7:nameNotRepresentable', 'See also tq7_check'}
%!   assert(! isempty(strfind(text, part{1})), ['help lacks: ' part{1}]);
%! end

%!test
%! % TQ7.m alone in a folder: calling it says the module is missing.
%! folder = tempname();
%! mkdir(folder);
%! unwind_protect
%!   copyfile(fullfile(getenv('TQ7_E2E_PREFIX'), 'TQ7.m'), folder);
%!   rmpath(getenv('TQ7_E2E_PREFIX'));
%!   addpath(folder);
%!   try
%!     TQ7('x.vok');
%!     error('TQ7.m did not raise an error');
%!   catch err
%!     assert(err.identifier, 'TQ7:notCompiled');
%!     assert(! isempty(strfind(err.message, 'not found')));
%!   end
%! unwind_protect_cleanup
%!   rmpath(folder);
%!   addpath(getenv('TQ7_E2E_PREFIX'));
%!   confirm_recursive_rmdir(false, 'local');
%!   rmdir(folder, 's');
%! end_unwind_protect
