% Files the stand-in library refuses, and line ends, as seen through TQ7.

%!test
%! % A refused file: empty data, and the library's one line as the comment.
%! [folder, cleanup] = e2e_folder();
%! cases = {
%!   "hello\ny 1\n",                          "line 1: not a VOK file"
%!   "",                                      "line 1: not a VOK file"
%!   "VOK 2\ny 1\n",                          "line 1: not a VOK file"
%!   "VOK 1 \ny 1\n",                         "line 1: not a VOK file"
%!   "VOK 1\r\r\ny 1\n",                      "line 1: not a VOK file"
%!   "VOK 1\ry 1\r",                          "line 1: not a VOK file"
%!   "VOK 1\nY 1\n",                          "line 2: unknown keyword 'Y'"
%!   "VOK 1\ny 1\n\n# note\nsteps 2\n",       "line 5: unknown keyword 'steps'"
%!   "VOK 1\nk\xff\\z 1\ny 1\n",              "line 2: unknown keyword 'k\\xff\\\\z'"
%!   "VOK 1\ny 1 x 3\n",                      "line 2: expected a number"
%!   "VOK 1\ny 1,2\n",                        "line 2: expected a number"
%!   "VOK 1\ny 1\r 2\n",                      "line 2: expected a number"
%!   "VOK 1\nstart 0x10\ny 1\n",              "line 2: expected a number"
%!   "VOK 1\ny 1e39\n",                       "line 2: value out of range"
%!   "VOK 1\ny 2 -1e-50\n",                   "line 2: value out of range"
%!   "VOK 1\nrawcomment a\\qb\ny 1\n",        "line 2: bad escape"
%!   "VOK 1\nrawcomment \\x4\ny 1\n",         "line 2: bad escape"
%!   "VOK 1\nrawcomment ok\\\ny 1\n",         "line 2: bad escape"
%!   "VOK 1\nx 1 2\ny 1 2 3\n",               "line 3: 'x' line has 2 values, the first 'y' line 3"
%!   "VOK 1\ny 1 2 3\ny 4\nx 1 2\n",          "line 4: 'x' line has 2 values, the first 'y' line 3"
%!   "VOK 1\ncomment no data\n",              "no 'y' line"
%!   "VOK 1\nstart 1\nx 1\n",                 "no 'y' line"
%!   "VOK 1\ny 1\nrow 1\n",                   "line 3: 'row' line in a series file"
%!   "VOK 1\nmatrix\nrow 1 2\nrow 3\n",       "line 4: rows differ in length"
%!   "VOK 1\nmatrix\nrow\nrow 3\n",           "line 4: rows differ in length"
%!   "VOK 1\ny 1\nmatrix\n",                  "line 2: 'y' line in a matrix file"
%!   "VOK 1\nmatrix\nstart 0\n",              "line 3: 'start' line in a matrix file"
%!   "VOK 1\nmatrix\nstep 1\n",               "line 3: 'step' line in a matrix file"
%!   "VOK 1\nmatrix\nx 1\n",                  "line 3: 'x' line in a matrix file"
%!   "VOK 1\nstart 0\nstart 0\ny 1\n",        "line 3: more than one 'start' line"
%!   "VOK 1\nstep 1\ny 1\nstep 1\n",          "line 4: more than one 'step' line"
%!   "VOK 1\nx 1\nx 1\ny 1\n",                "line 3: more than one 'x' line"
%!   "VOK 1\nmatrix\nmatrix\n",               "line 3: more than one 'matrix' line"
%!   "VOK 1\nstart 1 2\ny 1\n",               "line 2: 'start' takes exactly one value"
%!   "VOK 1\nstep\ny 1\n",                    "line 2: 'step' takes exactly one value"
%!   "VOK 1\nmatrix 3\n",                     "line 2: 'matrix' takes no arguments"
%!   "VOK 1\r\n\r\n# note\r\ny 1 q\r\n",      "line 4: expected a number"
%! };
%! for k = 1:rows(cases)
%!   name = fullfile(folder, sprintf('case%02d.vok', k));
%!   e2e_write_vok(folder, sprintf('case%02d.vok', k), cases{k, 1});
%!   [data, comment, warned] = e2e_tq7(name);
%!   e2e_check({data, comment, warned}, {zeros(0, 2), ['VokDll: ' name ': ' cases{k, 2}], ''}, ...
%!             sprintf('case %d', k));
%! end

%!test
%! % A refused file named by VOKDLL_FILE is named as the variable gives it.
%! [folder, cleanup] = e2e_folder();
%! broken = e2e_write_vok(folder, 'broken.vok', "VOK 1\ny one\n");
%! restore = e2e_env(broken);
%! [data, comment] = TQ7(fullfile(folder, 'missing.vok'));
%! e2e_check({data, comment}, {zeros(0, 2), ['VokDll: ' broken ': line 2: expected a number']}, 'library file');

%!test
%! % CR LF line ends, and a missing final line end, read the same as LF.
%! [folder, cleanup] = e2e_folder();
%! examples = getenv('TQ7_EXAMPLES');
%! texts = {fileread(fullfile(examples, 'run12.vok')), fileread(fullfile(examples, 'explicit_x.vok')), ...
%!          fileread(fullfile(examples, 'grid.vok')), ...
%!          "VOK 1\ncomment  a \n# note\n\t \ncomment\ny 1\t 2\nrawcomment z\\n\ny 3 4\n"};
%! for k = 1:numel(texts)
%!   lf = strrep(texts{k}, "\r\n", "\n");
%!   assert(lf(end) == "\n");
%!   [want_data, want_comment] = TQ7(e2e_write_vok(folder, 'lf.vok', lf));
%!   assert(! isempty(want_data) && rows(want_comment) > 0);
%!   crlf = strrep(lf, "\n", "\r\n");
%!   for variant = {crlf, lf(1:end - 1), crlf(1:end - 2), crlf(1:end - 1)}
%!     [data, comment] = TQ7(e2e_write_vok(folder, 'variant.vok', variant{1}));
%!     e2e_check({data, comment}, {want_data, want_comment}, sprintf('text %d', k));
%!   end
%! end

%!test
%! % A name with control bytes is refused on one line: they are written as
%! % \xHH, in the comment and on standard error alike.
%! [folder, cleanup] = e2e_folder();
%! name = e2e_write_vok(folder, "two\nlines\r\t\x7f.vok", "VOK 1\nfoo\n");
%! line = ['VokDll: ' folder '/two\x0alines\x0d\x09\x7f.vok: line 2: unknown keyword ''foo'''];
%! [data, comment] = TQ7(name);
%! e2e_check({data, comment}, {zeros(0, 2), line}, 'comment');
%! octave = e2e_octave_cli();
%! old = getenv('E2E_NAME');
%! unwind_protect
%!   setenv('E2E_NAME', name);
%!   [status, err] = system(['"' octave '" --norc --no-history --no-window-system --eval ' ...
%!                           '"addpath(getenv(''TQ7_E2E_PREFIX'')); TQ7(getenv(''E2E_NAME''));" 2>&1 >/dev/null']);
%! unwind_protect_cleanup
%!   setenv('E2E_NAME', old);
%! end_unwind_protect
%! e2e_check({status, err}, {0, [line "\n"]}, 'standard error');

%!test
%! % A large file that does not start with the magic line is refused after
%! % its first bytes, without being read.
%! [folder, cleanup] = e2e_folder();
%! name = e2e_write_vok(folder, 'large.vok', "XXX\n");
%! [status, out] = system(['truncate -s 1G "' name '"']);
%! assert(status == 0, out);
%! read_bytes = @() sscanf(regexp(fileread('/proc/self/io'), 'rchar: *\d+', 'match', 'once'), 'rchar: %d');
%! TQ7(name);
%! before = read_bytes();
%! [data, comment] = TQ7(name);
%! read = read_bytes() - before;
%! e2e_check({data, comment}, {zeros(0, 2), ['VokDll: ' name ': line 1: not a VOK file']}, 'large file');
%! assert(read < 2^20, 'read %d bytes of a refused file', read);
