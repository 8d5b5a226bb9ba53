function cleanup = e2e_source()
% Puts the repository's root (TQ7_E2E_SOURCE), where tq7_build.m is, on the
% path; `cleanup` takes it off again.
  addpath(getenv('TQ7_E2E_SOURCE'));
  cleanup = onCleanup(@() rmpath(getenv('TQ7_E2E_SOURCE')));
end
