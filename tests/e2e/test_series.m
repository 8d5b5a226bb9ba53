% Series files: an X column, then one Y column per segment.

%!function [data, warned] = series_of(folder, text)
%!  [data, ~, warned] = e2e_tq7(e2e_write_vok(folder, 's.vok', ["VOK 1\n" text]));
%!endfunction

%!test
%! % The shipped examples.
%! examples = getenv('TQ7_EXAMPLES');
%! [data, comment] = TQ7(fullfile(examples, 'run12.vok'));
%! e2e_check(data, [0.5 1 10 100; 0.75 2 20 200; 1 3 30 300; 1.25 4 40 400], 'run12');
%! e2e_check(comment, char({'Run 12, detector A'; ''; 'Operator: night shift'}), 'run12 comment');
%! [data, comment] = TQ7(fullfile(examples, 'explicit_x.vok'));
%! e2e_check(data, [7 1 -1; 8 2 -2; 9 3 -3; 10 4 -4], 'explicit_x');
%! e2e_check(comment, 'Explicit X values', 'explicit_x comment');

%!test
%! % X from start and step, or given; segments of differing lengths: the
%! % last segment sets the row count, shorter columns are filled with NaN,
%! % longer ones lose their extra values; both are warned about.
%! [folder, cleanup] = e2e_folder();
%! nan_fill = 'TQ7: Segments differ in length; missing values are NaN.';
%! dropped = 'TQ7: Segments differ in length; values beyond the last segment''s length are dropped.';
%! s = @(v) double(single(v));
%! cases = {
%!   "y 1 2 3\n",                          [0 1; 1 2; 2 3],                               ''
%!   "y\n",                                zeros(0, 2),                                   ''
%!   "start 5\nstep 0\ny 1 2 3\n",         [5 1; 5 2; 5 3],                               ''
%!   "step -0.25\ny 1 2 3\nstart -1.5\n",  [-1.5 1; -1.75 2; -2 3],                       ''
%!   "step 0.1\ny 0.1 0.2 0.3\n",          [0 s(0.1); s(0.1) s(0.2); 2*s(0.1) s(0.3)],    ''
%!   "y 1 2 3\nx 5 6 7\n",                 [5 1; 6 2; 7 3],                               ''
%!   "x 1e-3 2.5e7\ny -7 .5\n",            [s(1e-3) -7; 2.5e7 0.5],                       ''
%!   "y 1 2 3\ny 4 5\n",                   [0 1 4; 1 2 5],                                dropped
%!   "y 1 2\ny\n",                         zeros(0, 3),                                   dropped
%!   "y 1 2 3\ny 4\ny 5 6\n",              [0 1 4 5; 1 2 NaN 6],                          dropped
%!   "y 1 2\ny 3 4 5\n",                   [0 1 3; 1 2 4; NaN NaN 5],                     nan_fill
%!   "y 1 2 3\ny 4\ny 5 6 7\n",            [0 1 4 5; 1 2 NaN 6; 2 3 NaN 7],               nan_fill
%!   "y 1 2\ny 3 4 5 6\ny 7 8 9\n",        [0 1 3 7; 1 2 4 8; NaN NaN 5 9],               dropped
%!   "y\ny 1 2\n",                         [NaN NaN 1; NaN NaN 2],                        nan_fill
%!   "x 5 6\ny 1 2\ny 3 4 5\n",            [5 1 3; 6 2 4; NaN NaN 5],                     nan_fill
%!   "y inf -inf nan\n",                   [0 Inf; 1 -Inf; 2 NaN],                        ''
%! };
%! for k = 1:rows(cases)
%!   [data, warned] = series_of(folder, cases{k, 1});
%!   e2e_check({data, warned}, cases(k, 2:3), sprintf('case %d', k));
%! end
%! data = series_of(folder, "y -0 0\n");
%! e2e_check(1 ./ data(:, 2), [-Inf; Inf], 'signed zero');

%!test
%! % X is a running sum in double precision of the single-precision step
%! % onto the start, which differs from start + i * step.
%! [folder, cleanup] = e2e_folder();
%! n = 1000;
%! data = series_of(folder, ["start 1e8\nstep 0.1\ny" repmat(' 1', 1, n) "\n"]);
%! want = zeros(n, 1);
%! x = double(single(1e8));
%! for i = 1:n
%!   want(i) = x;
%!   x = x + double(single(0.1));
%! end
%! e2e_check(data(:, 1), want, 'running sum');
%! assert(any(want != double(single(1e8)) + (0:n - 1).' * double(single(0.1))));

%!test
%! % A large file: each value widened exactly from its single-precision form.
%! [folder, cleanup] = e2e_folder();
%! randn('state', 12);
%! points = 3000;
%! values = single(randn(points, 250) .* 10 .^ randi([-30 30], points, 250));
%! text = sprintf(['y' repmat(' %.9g', 1, points) "\n"], values);
%! data = series_of(folder, ["comment big\nstart -2.5\nstep 0.5\n" text]);
%! e2e_check(data, [(-2.5 + 0.5 * (0:points - 1)).' double(values)], 'large series');

%!test
%! % At most 999 segments: the rest are dropped with a warning.
%! [folder, cleanup] = e2e_folder();
%! too_many = 'TQ7: File has more than 999 segments; only the first 999 are returned.';
%! cases = {998, ''; 999, ''; 1000, too_many; 1005, too_many};
%! for k = 1:rows(cases)
%!   count = cases{k, 1};
%!   [data, warned] = series_of(folder, sprintf("y %d\n", 1:count));
%!   e2e_check({data, warned}, {[0 1:min(count, 999)], cases{k, 2}}, sprintf('%d segments', count));
%! end
