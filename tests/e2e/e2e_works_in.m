function e2e_works_in(folder, label)
% Uses the TQ7 in `folder` as a user would (addpath, then a call on the
% example run12.vok) and checks what it returns; the path is put back after.
  clear('TQ7');
  addpath(folder);
  restore = onCleanup(@() leave(folder));
  if (! strcmp(fileparts(which('TQ7')), folder))
    error('e2e:works', '%s: TQ7 is taken from %s, not from %s', label, which('TQ7'), folder);
  end
  [data, comment] = TQ7(fullfile(getenv('TQ7_EXAMPLES'), 'run12.vok'));
  e2e_check(data, [0.5 1 10 100; 0.75 2 20 200; 1 3 30 300; 1.25 4 40 400], [label ': data']);
  e2e_check(comment(1, :), 'Run 12, detector A   ', [label ': comment']);
end

function leave(folder)
  clear('TQ7');
  rmpath(folder);
end
