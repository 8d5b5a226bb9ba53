% tq7_check on the installed folder, on copies of it with one fault each,
% and on single library files.

%!function [ok, problems, found, text] = checked(varargin)
%!  text = evalc('[ok, problems, found] = tq7_check(varargin{:});');
%!endfunction

%!test
%! % The installed folder, named and found through the path.
%! prefix = getenv('TQ7_E2E_PREFIX');
%! for args = {{prefix}, {}}
%!   [ok, problems, found, text] = checked(args{1}{:});
%!   assert(ok, text);
%!   e2e_check(problems, {}, 'problems');
%!   e2e_check(found.folder, prefix, 'folder');
%!   e2e_check({found.module, found.library, found.library_path}, ...
%!             {'TQ7.mex', 'libVokDll.so', fullfile(prefix, 'libVokDll.so')}, 'found');
%!   for part = {'TQ7.mex: a Linux shared library, 64-bit, x86-64, for this host', ...
%!               'libVokDll.so beside the module: a Linux shared library, 64-bit, x86-64', ...
%!               'exports the 5 names TQ7 imports', 'TQ7.m: the help file'}
%!     assert(! isempty(strfind(text, part{1})), 'no "%s" in:\n%s', part{1}, text);
%!   end
%!   lines = strsplit(strtrim(text), "\n");
%!   e2e_check(lines{end}, sprintf('TQ7 is ready in %s.', prefix), 'last line');
%! end

%!test
%! % One fault each: exactly one problem, which says what and what to do.
%! [base, cleanup] = e2e_folder();
%! standin = getenv('TQ7_E2E_STANDIN');
%! cases = {
%!   'no library',          @(f) unlink(fullfile(f, 'libVokDll.so')), ...
%!                          'libVokDll.so is not beside TQ7.mex, so it cannot load .*: copy the library into'
%!   'a name missing',      @(f) e2e_copy_file(standin, fullfile(f, 'libVokDll.so'), 'ReadNextFlag', 'ReadNextFlbg'), ...
%!                          '^libVokDll.so does not export ReadNextFlag, which TQ7 imports from it'
%!   '32-bit library',      @(f) e2e_copy_file(standin, fullfile(f, 'libVokDll.so'), [127 'ELF' 2], [127 'ELF' 1]), ...
%!                          '^libVokDll.so is a 32-bit file .*: get the 64-bit libVokDll.so for x86-64'
%!   'not a library',       @(f) e2e_write_vok(f, 'libVokDll.so', "not a library\n"), ...
%!                          '^libVokDll.so is not a library or module of any platform; TQ7 needs a Linux shared library'
%!   'another platform',    @(f) rename(fullfile(f, 'TQ7.mex'), fullfile(f, 'TQ7.mexw64')), ...
%!                          '^No module for this host: it loads TQ7.mex, a 64-bit Linux module'
%!   'no module',           @(f) unlink(fullfile(f, 'TQ7.mex')), ...
%!                          '^No TQ7 module here: build TQ7.mex'
%!   'no help file',        @(f) unlink(fullfile(f, 'TQ7.m')), ...
%!                          '^TQ7.m, the help file, is missing'
%! };
%! for k = 1:rows(cases)
%!   folder = e2e_copy_files(getenv('TQ7_E2E_PREFIX'), fullfile(base, sprintf('fault %d', k)), ...
%!                           {'TQ7.mex', 'TQ7.m', 'tq7_check.m', 'libVokDll.so'});
%!   cases{k, 2}(folder);
%!   [ok, problems, ~, text] = checked(folder);
%!   assert(! ok, '%s: reported ready', cases{k, 1});
%!   assert(numel(problems) == 1 && ! isempty(regexp(problems{1}, cases{k, 3}, 'once')), ...
%!          '%s: got:\n%s', cases{k, 1}, text);
%!   assert(! isempty(strfind(text, sprintf('1 problem(s):\n  %s', problems{1}))), '%s: printed:\n%s', cases{k, 1}, text);
%! end

%!test
%! % A single library file, and wrong arguments.
%! [ok, problems, found, text] = checked(getenv('TQ7_E2E_STANDIN'));
%! assert(ok, text);
%! assert(! isempty(strfind(text, 'libVokDll.so can serve as TQ7''s data-file library on this host.')), text);
%! [ok, problems] = checked(fullfile(getenv('TQ7_E2E_PREFIX'), 'TQ7.mex'));
%! assert(! ok && numel(problems) == 1 && ! isempty(strfind(problems{1}, 'does not export VokFileName')), ...
%!        strjoin(problems, "\n"));
%! for args = {{1}, {['ab'; 'cd']}, {{'x'}}}
%!   try
%!     tq7_check(args{1}{:});
%!     error('e2e:checked', 'no error');
%!   catch err
%!     e2e_check(err.identifier, 'tq7_check:usage', 'usage');
%!   end
%! end
%! try
%!   tq7_check(fullfile(tempname(), 'nothing'));
%!   error('e2e:checked', 'no error');
%! catch err
%!   e2e_check(err.identifier, 'tq7_check:notFound', 'missing');
%! end
