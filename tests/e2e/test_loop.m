% Many calls in one session leave no file descriptor open and no memory behind.

%!function call_kind(kind, folder, envfile)
%!  % One call of one kind; the errors are the ones these calls must raise.
%!  switch (kind)
%!    case 1
%!      [data, comment] = TQ7(fullfile(getenv('TQ7_EXAMPLES'), 'run12.vok'));
%!    case 2
%!      [data, comment] = TQ7(fullfile(getenv('TQ7_EXAMPLES'), 'grid.vok'));
%!    case 3
%!      [data, comment] = TQ7(fullfile(folder, 'missing.vok'));
%!    case 4
%!      [data, comment] = TQ7(fullfile(folder, '*.vok'));
%!    case 5
%!      [data, comment] = TQ7(folder);
%!    case 6
%!      [data, comment] = TQ7(fullfile(folder, 'broken.vok'));
%!    case 7
%!      [data, comment] = TQ7(fullfile(folder, 'uneven.vok'));
%!    case 8
%!      data = TQ7(fullfile(folder, 'many.vok'));
%!    case 9
%!      try
%!        [a, b, c] = TQ7(envfile);
%!        error('e2e:noError', 'three outputs raised no error');
%!      catch err
%!        assert(err.message, 'TQ7: Too many output arguments');
%!      end
%!    case 10
%!      setenv('VOKDLL_FILE', '');
%!      try
%!        TQ7();
%!        error('e2e:noError', 'no file raised no error');
%!      catch err
%!        assert(err.identifier, 'VokDll:OpenFile');
%!      end
%!      setenv('VOKDLL_FILE', envfile);
%!  end
%!endfunction

%!test
%! [folder, cleanup] = e2e_folder();
%! envfile = e2e_write_vok(folder, 'env.vok', ["VOK 1\n" sprintf("comment %d\n", 1:300) "y 1 2\ny 3 4 5\n"]);
%! e2e_write_vok(folder, 'broken.vok', "VOK 1\ny 1\nrow 2\n");
%! e2e_write_vok(folder, 'uneven.vok', "VOK 1\ny 1 2\ny 3 4 5\ny 6\n");
%! e2e_write_vok(folder, 'many.vok', ["VOK 1\n" sprintf("y %d 1\n", 1:1005)]);
%! restore = e2e_env(envfile);
%! state = warning();
%! quiet = onCleanup(@() warning(state));
%! warning('off', 'all');
%!
%! kinds = 10;
%! for i = 1:300
%!   call_kind(mod(i, kinds) + 1, folder, envfile);
%! end
%! descriptors = numel(dir('/proc/self/fd'));
%! before = e2e_resident_kb();
%! for i = 1:3000
%!   call_kind(mod(i, kinds) + 1, folder, envfile);
%! end
%! after = e2e_resident_kb();
%! e2e_check(numel(dir('/proc/self/fd')), descriptors, 'open descriptors');
%! % Under the sanitizers their own bookkeeping (quarantine of freed blocks,
%! % allocation stacks) grows the process; leaks are checked in the unit tier.
%! if (isempty(getenv('TQ7_E2E_SANITIZED')))
%!   assert(after - before < 2048, 'resident memory grew by %d kB', after - before);
%! end
