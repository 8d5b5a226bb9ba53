% Which file TQ7 reads: the argument, or the name the library supplies.

%!function [folder, good, envfile, cleanup] = fixture()
%!  [folder, cleanup] = e2e_folder();
%!  good = e2e_write_vok(folder, 'good.vok', "VOK 1\ncomment good\ny 1 2\n");
%!  envfile = e2e_write_vok(folder, 'env.vok', "VOK 1\ncomment env\ny 7\n");
%!endfunction

%!function comment = read_comment(varargin)
%!  [~, comment] = TQ7(varargin{:});
%!endfunction

%!function path = deep_path(folder, total)
%!  % A path of exactly `total` bytes: folders of 200 bytes under `folder`,
%!  % then a file name taking the rest.
%!  path = folder;
%!  while (total - numel(path) - 1 > 250)
%!    path = [path '/' repmat('d', 1, 200)];
%!  end
%!  path = [path '/' repmat('f', 1, total - numel(path) - 1)];
%!endfunction

%!test
%! % The argument when it names something, otherwise VOKDLL_FILE.
%! [folder, good, envfile, cleanup] = fixture();
%! % A folder whose name holds a wildcard: only the last component may hold one.
%! mkdir(fullfile(folder, 'w?'));
%! e2e_write_vok(fullfile(folder, 'w?'), 'good.vok', "VOK 1\ncomment good\ny 1 2\n");
%! restore = e2e_env(envfile);
%! cases = {
%!   {},                               'env'
%!   {good},                           'good'
%!   {good, good},                     'env'
%!   {42},                             'env'
%!   {{good}},                         'env'
%!   {''},                             'env'
%!   {char(zeros(1, 0))},              'env'
%!   {[good; good]},                   'env'
%!   {good.'},                         'env'
%!   {fullfile(folder, 'missing.vok')}, 'env'
%!   {folder},                         ['VokDll: ' folder ': not a regular file']
%!   {[folder '/']},                   ['VokDll: ' folder '/: not a regular file']
%!   {fullfile(folder, 'g??d.vok')},   'good'
%!   {fullfile(folder, 'g*')},         'good'
%!   {fullfile(folder, '*.txt')},      'env'
%!   {fullfile(folder, 'g?d.vok')},    'env'
%!   {fullfile(folder, 'w?', 'good.vok')}, 'env'
%! };
%! for k = 1:rows(cases)
%!   e2e_check(read_comment(cases{k, 1}{:}), cases{k, 2}, sprintf('case %d', k));
%! end
%! % A one-output call reads the same file.
%! e2e_check(TQ7(good), [0 1; 1 2], 'one output');

%!test
%! % Relative names and patterns are taken from the current folder.
%! [folder, good, envfile, cleanup] = fixture();
%! restore = e2e_env(envfile);
%! here = pwd();
%! unwind_protect
%!   cd(folder);
%!   e2e_check(read_comment('good.vok'), 'good', 'relative name');
%!   e2e_check(read_comment('g*.vok'), 'good', 'pattern');
%!   e2e_check(read_comment('*.txt'), 'env', 'pattern matching nothing');
%! unwind_protect_cleanup
%!   cd(here);
%! end_unwind_protect

%!test
%! % A pattern opens the first entry of its folder that matches, in byte
%! % order of the names, and reads all its segments under the pattern.
%! [folder, good, envfile, cleanup] = fixture();
%! restore = e2e_env(envfile);
%! for name = {'b2.vok', 'b10.vok', 'a.txt', '.hidden'}
%!   e2e_write_vok(folder, name{1}, sprintf("VOK 1\ncomment %s\ny 1\n", name{1}));
%! end
%! e2e_write_vok(folder, 'B3.vok', "VOK 1\ncomment B3.vok\ny 1 2\ny 3 4\n");
%! mkdir(fullfile(folder, 'dir.vok'));
%! cases = {
%!   '*.vok',  'B3.vok'   % upper case before lower case
%!   'b*.vok', 'b10.vok'  % '1' before '2'
%!   'b?.vok', 'b2.vok'
%!   '*.txt',  'a.txt'
%!   '.*',     '.hidden'  % '.' and '..' left out
%!   'd*',     ['VokDll: ' fullfile(folder, 'd*') ': not a regular file']
%! };
%! for k = 1:rows(cases)
%!   e2e_check(read_comment(fullfile(folder, cases{k, 1})), cases{k, 2}, cases{k, 1});
%! end
%! e2e_check(TQ7(fullfile(folder, '*.vok')), [0 1 3; 1 2 4], 'segments');
%! % A pattern from the library that matches nothing.
%! setenv('VOKDLL_FILE', fullfile(folder, 'z*'));
%! e2e_check(read_comment(), ['VokDll: ' fullfile(folder, 'z*') ': cannot open: no file matches'], 'no match');

%!test
%! % Without a file from the argument or the library: "No file found.".
%! [folder, good, envfile, cleanup] = fixture();
%! restore = e2e_env('');
%! cases = {{}, {fullfile(folder, 'missing.vok')}, {42}, {''}, {good, good}, {[good; good]}};
%! for k = 1:numel(cases)
%!   for nout = 1:2
%!     err = e2e_tq7_error(nout, cases{k}{:});
%!     e2e_check(err.identifier, 'VokDll:OpenFile', sprintf('case %d', k));
%!     e2e_check(err.message, 'TQ7: No file found.', sprintf('case %d', k));
%!   end
%! end
%! unsetenv('VOKDLL_FILE');
%! err = e2e_tq7_error(2);
%! e2e_check({err.identifier, err.message}, {'VokDll:OpenFile', 'TQ7: No file found.'}, 'unset');

%!test
%! % One argument and more than two outputs: refused before any file is chosen.
%! [folder, good, envfile, cleanup] = fixture();
%! restore = e2e_env('');
%! for args = {{good}, {42}, {''}, {fullfile(folder, 'missing.vok')}}
%!   for nout = 3:4
%!     err = e2e_tq7_error(nout, args{1}{:});
%!     e2e_check({err.identifier, err.message}, {'', 'TQ7: Too many output arguments'}, 'too many');
%!   end
%! end
%! % With no argument or two, three outputs are not refused by TQ7: it fills
%! % two, and Octave itself complains about the third.
%! setenv('VOKDLL_FILE', envfile);
%! for args = {{}, {good, good}}
%!   message = '';
%!   try
%!     [data, comment, third] = TQ7(args{1}{:});
%!   catch err
%!     message = err.message;
%!   end
%!   assert(isempty(strfind(message, 'Too many')) && ! isempty(strfind(message, 'undefined')), ...
%!          'unexpected error: %s', message);
%! end

%!test
%! % Names beyond 1023 bytes are cut, with a warning; a cut name that exists
%! % is not read and no file from the library is taken either.
%! [folder, good, envfile, cleanup] = fixture();
%! restore = e2e_env(envfile);
%! deep = deep_path(folder, 1023);
%! [parent, leaf] = fileparts(deep);
%! mkdir(parent);
%! e2e_write_vok(parent, leaf, "VOK 1\ncomment deep\ny 5\n");
%! assert(numel(deep) == 1023 && exist(deep, 'file') == 2);
%! cut = 'Not enough space. String is truncated.';
%!
%! [data, comment, warned] = e2e_tq7(deep);
%! e2e_check({data, comment, warned}, {[0 5], 'deep', ''}, '1023 bytes');
%!
%! for tail = {'x', repmat('y', 1, 3000)}
%!   lastwarn('');
%!   err = e2e_tq7_error(2, [deep tail{1}]);
%!   e2e_check({lastwarn(), err.identifier, err.message}, {cut, 'VokDll:OpenFile', 'TQ7: No file found.'}, 'cut exists');
%! end
%!
%! missing = [deep(1:end - 1) 'Zx'];
%! [data, comment, warned] = e2e_tq7(missing);
%! e2e_check({data, comment, warned}, {[0 7], 'env', cut}, 'cut missing');
%! setenv('VOKDLL_FILE', '');
%! lastwarn('');
%! err = e2e_tq7_error(2, missing);
%! e2e_check({lastwarn(), err.identifier, err.message}, {cut, 'VokDll:OpenFile', 'TQ7: No file found.'}, 'cut missing, no library file');

%!test
%! % A UTF-8 file name is found under a UTF-8 locale, and under the C locale,
%! % where each byte of the name stands for itself.
%! [folder, good, envfile, cleanup] = fixture();
%! restore = e2e_env(envfile);
%! name = e2e_write_vok(folder, ['caf' char([195 169]) '-' char([194 181]) '.vok'], "VOK 1\ncomment utf8\ny 3\n");
%! e2e_check(read_comment(name), 'utf8', 'C.UTF-8');
%!
%! octave = e2e_octave_cli();
%! code = ['addpath(getenv(''TQ7_E2E_PREFIX'')); [d, c] = TQ7(getenv(''E2E_NAME'')); ' ...
%!         'printf(''<%s>'', c(1, :));'];
%! run_child = @() system(['LC_ALL=C "' octave '" --norc --no-history --no-window-system --eval "' ...
%!                          code '" 2>/dev/null']);
%! old = getenv('E2E_NAME');
%! unwind_protect
%!   setenv('E2E_NAME', name);
%!   [status, out] = run_child();
%!   e2e_check({status, out}, {0, '<utf8>'}, 'C locale, UTF-8 name');
%!   setenv('E2E_NAME', [name(1:end - 4) 'x.vok']);
%!   [status, out] = run_child();
%!   e2e_check({status, out}, {0, '<env>'}, 'C locale, missing non-ASCII name');
%!   setenv('E2E_NAME', good);
%!   [status, out] = run_child();
%!   e2e_check({status, out}, {0, '<good>'}, 'C locale, ASCII name');
%! unwind_protect_cleanup
%!   setenv('E2E_NAME', old);
%! end_unwind_protect
