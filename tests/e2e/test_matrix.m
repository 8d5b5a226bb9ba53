% Matrix files: each row line of the file is a row of the data.

%!function [data, comment, warned] = matrix_of(folder, text)
%!  [data, comment, warned] = e2e_tq7(e2e_write_vok(folder, 'm.vok', ["VOK 1\n" text]));
%!endfunction

%!test
%! [data, comment] = TQ7(fullfile(getenv('TQ7_EXAMPLES'), 'grid.vok'));
%! e2e_check({data, comment}, {[0 1 2 3; 10 11 12 13; 20 21 22 23], 'Calibration grid'}, 'grid');

%!test
%! % Shapes, and values widened exactly from single precision.
%! [folder, cleanup] = e2e_folder();
%! s = @(v) double(single(v));
%! cases = {
%!   "matrix\n",                           zeros(0, 0)
%!   "matrix\nrow\nrow\n",                 zeros(2, 0)
%!   "matrix\nrow 1 2 3\n",                [1 2 3]
%!   "matrix\nrow 1\nrow 2\nrow 3\n",      [1; 2; 3]
%!   "row 1 2\nmatrix\n\n# note\nrow 3 4\n", [1 2; 3 4]
%!   "matrix\nrow 0.1 0.2\nrow -1e30 inf\n", [s(0.1) s(0.2); s(-1e30) Inf]
%! };
%! for k = 1:rows(cases)
%!   [data, comment, warned] = matrix_of(folder, cases{k, 1});
%!   e2e_check({data, comment, warned}, {cases{k, 2}, char({}), ''}, sprintf('case %d', k));
%! end
%! [data, comment] = matrix_of(folder, "comment m\nmatrix\nrow 5 6\n");
%! e2e_check({data, comment}, {[5 6], 'm'}, 'with comment');

%!test
%! % A large matrix that is not square, so that a transposition shows.
%! [folder, cleanup] = e2e_folder();
%! randn('state', 7);
%! values = single(randn(300, 420) .* 10 .^ randi([-30 30], 300, 420));
%! text = sprintf(['row' repmat(' %.9g', 1, columns(values)) "\n"], values.');
%! data = matrix_of(folder, ["matrix\n" text]);
%! e2e_check(data, double(values), 'large matrix');
