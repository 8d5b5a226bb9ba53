function run_e2e(file)
% Runs the test blocks of one file and exits non-zero unless all pass.
  [passed, total] = test(file, 'quiet', stdout);
  printf('%d passed, %d failed\n', passed, total - passed);
  exit(double(total == 0 || passed ~= total));
end
