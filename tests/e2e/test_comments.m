% The comment matrix: one row per line of the file's comment block.

%!function comment = comment_of(folder, text)
%!  [~, comment] = TQ7(e2e_write_vok(folder, 'c.vok', ["VOK 1\n" text "y 1\n"]));
%!endfunction

%!test
%! % Line shapes of the block, written byte for byte with rawcomment.
%! [folder, cleanup] = e2e_folder();
%! cases = {
%!   "",                                    {}
%!   "rawcomment x\n",                      {'x'}
%!   "rawcomment x\\n\n",                   {'x'}
%!   "rawcomment x\\ny\n",                  {'x'; 'y'}
%!   "rawcomment x\\n\\ny\n",               {'x'; ''; 'y'}
%!   "rawcomment \\n\n",                    {''}
%!   "rawcomment \\n\\n\n",                 {''; ''}
%!   "rawcomment x\\n\\n\n",                {'x'; ''}
%!   "rawcomment \\nx\n",                   {''; 'x'}
%!   "rawcomment x\\r\\ny\n",               {"x\r"; 'y'}
%!   "rawcomment x\\ry\n",                  {"x\ry"}
%!   "rawcomment first\\nsecond\\0old bytes\n", {'first'; 'second'}
%!   "rawcomment \\0old\\nbytes\n",         {}
%!   "rawcomment a\\\\b\\tc\\x41\n",        {"a\\b\tcA"}
%!   "rawcomment a\ncomment b\n",           {'ab'}
%!   "comment\n",                           {''}
%!   "comment\ncomment\n",                  {''; ''}
%!   "comment x\ry\n",                      {"x\ry"}
%!   "comment x\r\n",                       {'x'}
%!   "comment\tx\t\n",                      {"x\t"}
%!   "comment   x\n",                        {'  x'}
%!   "comment one\ny 2\n# note\n\ncomment two\n", {'one'; 'two'}
%! };
%! for k = 1:rows(cases)
%!   e2e_check(comment_of(folder, cases{k, 1}), char(cases{k, 2}), sprintf('case %d', k));
%! end

%!test
%! % Blanks, tabs and bytes of 128 and above are kept exactly. The longest
%! % row is compared whole, so that its trailing blanks are seen.
%! [folder, cleanup] = e2e_folder();
%! high = char([195 169 255 128 160 1]);
%! comment = comment_of(folder, ["comment  \t lead and trail \t  \n" "comment " high "\n" "rawcomment \\x80\\xff \\n\n"]);
%! e2e_check(size(comment), [3 21], 'size');
%! e2e_check(double(comment(1, :)), double(" \t lead and trail \t  "), 'row 1');
%! e2e_check(double(comment(2, 1:6)), double(high), 'row 2');
%! e2e_check(double(comment(3, 1:3)), [128 255 32], 'row 3');

%!test
%! % At most 256 rows; more lines are dropped with a warning, and the data
%! % of every segment is still returned.
%! [folder, cleanup] = e2e_folder();
%! too_many = 'TQ7: Comment has more than 256 lines; only the first 256 are returned.';
%! segments = "y 1 2\ny 3 4\ny 5 6\n";
%! cases = {255, ''; 256, ''; 257, too_many; 300, too_many};
%! for k = 1:rows(cases)
%!   count = cases{k, 1};
%!   lines = sprintf('comment %d\n', 1:count);
%!   name = e2e_write_vok(folder, 'many.vok', ["VOK 1\n" lines segments]);
%!   [data, comment, warned] = e2e_tq7(name);
%!   want = strtrim(cellstr(num2str((1:min(count, 256)).')));
%!   e2e_check({data, comment, warned}, {[0 1 3 5; 1 2 4 6], char(want), cases{k, 2}}, sprintf('%d lines', count));
%!   % With one output the comment is not made, and nothing is said about it.
%!   lastwarn('');
%!   data = TQ7(name);
%!   e2e_check({data, lastwarn()}, {[0 1 3 5; 1 2 4 6], ''}, sprintf('%d lines, one output', count));
%! end

%!test
%! % A block beyond 4095 bytes is cut to its first 4095 bytes.
%! [folder, cleanup] = e2e_folder();
%! for count = [4094 4095 4096 5000]
%!   comment = comment_of(folder, ["comment " repmat('a', 1, count) "\n"]);
%!   e2e_check(comment, repmat('a', 1, min(count, 4095)), sprintf('%d bytes', count));
%! end
%! comment = comment_of(folder, repmat(["comment " repmat('b', 1, 99) "\n"], 1, 50));
%! e2e_check(comment, [repmat(repmat('b', 1, 99), 40, 1); [repmat('b', 1, 95) blanks(4)]], 'many lines');
