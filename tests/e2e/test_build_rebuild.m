% A rebuild into a folder that another session is using: that session's
% next call works, since every file is replaced by a rename and none is
% rewritten in place.

%!function wait_for(file, seconds, log)
%!  for k = 1:10 * seconds
%!    if (exist(file, 'file'))
%!      return;
%!    end
%!    pause(0.1);
%!  end
%!  error('e2e:wait', 'no %s after %d s; the session said:\n%s', file, seconds, fileread(log));
%!endfunction

%!test
%! [base, cleanup] = e2e_folder();
%! unpath = e2e_source();
%! folder = fullfile(base, 'tq7');
%! tq7_build(folder, getenv('TQ7_E2E_STANDIN'));
%! files = {'TQ7.mex', 'libVokDll.so', 'TQ7.m', 'Contents.m', 'tq7_check.m'};
%! before = cellfun(@(f) stat(fullfile(folder, f)).ino, files);
%!
%! % The other session: a call, then "ready"; on "go" another call, then "done".
%! script = fullfile(base, 'other_session.m');
%! e2e_write_vok(base, 'other_session.m', sprintf([ ...
%!   "addpath('%s');\n" ...
%!   "run12 = fullfile(getenv('TQ7_EXAMPLES'), 'run12.vok');\n" ...
%!   "first = TQ7(run12);\n" ...
%!   "fclose(fopen('%s/ready', 'w'));\n" ...
%!   "while (! exist('%s/go', 'file')) pause(0.1); end\n" ...
%!   "second = TQ7(run12);\n" ...
%!   "printf('second call: %%s\\n', mat2str(isequal(first, second) && isequal(size(first), [4 4])));\n" ...
%!   "fclose(fopen('%s/done', 'w'));\n"], folder, base, base, base));
%! log = fullfile(base, 'other_session.log');
%! pid = system(sprintf('octave-cli --norc --no-history --no-window-system ''%s'' > ''%s'' 2>&1', script, log), false, 'async');
%! unwind_protect
%!   wait_for(fullfile(base, 'ready'), 60, log);
%!   tq7_build(folder, getenv('TQ7_E2E_STANDIN'));
%!   after = cellfun(@(f) stat(fullfile(folder, f)).ino, files);
%!   assert(all(after != before), 'a file was rewritten in place');
%!   fclose(fopen(fullfile(base, 'go'), 'w'));
%!   wait_for(fullfile(base, 'done'), 60, log);
%! unwind_protect_cleanup
%!   waitpid(pid);
%! end_unwind_protect
%! assert(! isempty(strfind(fileread(log), 'second call: true')), 'the other session said:\n%s', fileread(log));
