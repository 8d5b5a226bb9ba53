% The warnings with an identifier: lastwarn reports it, warning('off', ID)
% silences that one alone, and warning('error', ID) turns it into an error
% that leaves nothing behind.

%!function [ids, texts, files, cleanup] = fixture()
%!  % One file per warning. Its columns are large, so that a call which left
%!  % them behind would show in the resident memory.
%!  [folder, cleanup] = e2e_folder();
%!  long = sprintf(' %d', 1:20000);
%!  table = {
%!    'TQ7:tooManyCommentLines', 'Comment has more than 256 lines; only the first 256 are returned.', ...
%!        [sprintf("comment %d\n", 1:300) "y 1 2\n"]
%!    'TQ7:missingValues',       'Segments differ in length; missing values are NaN.', ...
%!        ["y 1 2\ny" long "\n"]
%!    'TQ7:droppedValues',       'Segments differ in length; values beyond the last segment''s length are dropped.', ...
%!        ["y" long "\ny 1 2\n"]
%!    'TQ7:tooManySegments',     'File has more than 999 segments; only the first 999 are returned.', ...
%!        sprintf(["y" repmat(' %d', 1, 20) "\n"], repmat(1:1001, 20, 1))
%!  };
%!  ids = table(:, 1);
%!  texts = table(:, 2);
%!  files = cell(rows(table), 1);
%!  for k = 1:rows(table)
%!    files{k} = e2e_write_vok(folder, sprintf('w%d.vok', k), ["VOK 1\n" table{k, 3}]);
%!  end
%!endfunction

%!function cleanup = keep_states(ids)
%!  % Puts back the state each warning had; warning(STATE) alone would not
%!  % undo a setting made for an identifier that STATE does not list.
%!  states = cellfun(@(id) warning('query', id).state, ids, 'UniformOutput', false);
%!  cleanup = onCleanup(@() cellfun(@(id, state) warning(state, id), ids, states));
%!endfunction

%!function [data, comment, id] = call(file)
%!  lastwarn('', '');
%!  [data, comment] = TQ7(file);
%!  [~, id] = lastwarn();
%!endfunction

%!test
%! % Each file gives its warning with its identifier; turned off, only that
%! % warning goes and the results stay the same.
%! [ids, texts, files, cleanup] = fixture();
%! restore = keep_states(ids);
%! n = numel(ids);
%! data = cell(n, 1);
%! comment = cell(n, 1);
%! for k = 1:n
%!   lastwarn('', '');
%!   [data{k}, comment{k}] = TQ7(files{k});
%!   [msg, id] = lastwarn();
%!   e2e_check({msg, id}, {['TQ7: ' texts{k}], ids{k}}, ids{k});
%! end
%! for off = 1:n
%!   warning('off', ids{off});
%!   for k = 1:n
%!     [got_data, got_comment, id] = call(files{k});
%!     want_id = ids{k};
%!     if (k == off)
%!       want_id = '';
%!     end
%!     label = sprintf('%s off, file of %s', ids{off}, ids{k});
%!     e2e_check({got_data, got_comment, id}, {data{k}, comment{k}, want_id}, label);
%!   end
%!   warning('on', ids{off});
%! end

%!test
%! % Turned into an error, each warning ends the call with its identifier,
%! % and a few hundred such calls leave the resident memory flat.
%! [ids, texts, files, cleanup] = fixture();
%! restore = keep_states(ids);
%! for k = 1:numel(ids)
%!   warning('error', ids{k});
%! end
%! for k = 1:numel(ids)
%!   try
%!     [data, comment] = TQ7(files{k});
%!     error('e2e:noError', '%s raised no error', ids{k});
%!   catch err
%!     e2e_check({err.identifier, err.message}, {ids{k}, ['TQ7: ' texts{k}]}, ids{k});
%!   end
%! end
%! calls = 0;
%! for round = 1:2
%!   if (round == 2)
%!     before = e2e_resident_kb();
%!   end
%!   for i = 1:100
%!     for k = 1:numel(ids)
%!       try
%!         [data, comment] = TQ7(files{k});
%!       catch err
%!         calls += strcmp(err.identifier, ids{k});
%!       end
%!     end
%!   end
%! end
%! after = e2e_resident_kb();
%! e2e_check(calls, 800, 'calls that raised their error');
%! % The sanitizers hold freed memory back, so growth means nothing there.
%! if (isempty(getenv('TQ7_E2E_SANITIZED')))
%!   assert(after - before < 2048, 'resident memory grew by %d kB', after - before);
%! end
