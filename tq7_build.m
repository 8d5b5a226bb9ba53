function tq7_build(folder, library)
%TQ7_BUILD  Build the TQ7 module with the host's own mex command.
%
%   TQ7_BUILD(FOLDER, LIBRARY) compiles TQ7 from this repository's sources
%   with the mex command of the host it runs in (Octave or MATLAB), links it
%   against the data-file library LIBRARY, and puts the module TQ7, its help
%   file TQ7.m, Contents.m (the version, for ver) and, when LIBRARY is a DLL
%   or a shared object, a copy of the library into FOLDER, which is created
%   when missing. Then add FOLDER to the path and call TQ7. The folder can be
%   moved as a whole.
%
%   LIBRARY is one of:
%     the closed library's import library, VokDll.lib (Windows). A VokDll.dll
%       found beside it is copied too; otherwise put VokDll.dll beside the
%       module or on PATH.
%     the stand-in VokDll built by CMake ("make build" in this folder):
%       build/vokdll/libVokDll.so on Linux, build/vokdll/VokDll.dll on
%       Windows.
%
%   Octave, at the Octave prompt in this repository's folder:
%     cd ~/src/TQ7
%     tq7_build('~/tq7', 'build/vokdll/libVokDll.so')
%     addpath('~/tq7'); [data, comment] = TQ7('examples/run12.vok')
%   It runs mex (mkoctfile --mex) and gives TQ7.mex.
%
%   MATLAB, at the MATLAB prompt in this repository's folder, after choosing
%   a C++ compiler once with "mex -setup C++":
%     cd C:\src\TQ7
%     tq7_build('C:\tq7', 'C:\VokDll\VokDll.lib')
%     addpath('C:\tq7'); [data, comment] = TQ7('examples\run12.vok')
%   It runs mex -R2017b (the separate complex API with 64-bit dimensions,
%   which the gateway is written for) and gives TQ7.mexw64 (TQ7.mexa64 on
%   Linux).
%
%   Both compile as C++20. Errors: tq7_build:usage (wrong arguments),
%   tq7_build:noLibrary (LIBRARY is not a file), tq7_build:folder (FOLDER
%   cannot be made); a failed compile or link is the mex command's error.

  if (nargin ~= 2 || ~is_text(folder) || ~is_text(library) || isempty(folder))
    error('tq7_build:usage', 'Usage: tq7_build(FOLDER, LIBRARY), for example tq7_build(''~/tq7'', ''build/vokdll/libVokDll.so'')');
  end
  root = fileparts(mfilename('fullpath'));
  in_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  folder = absolute(folder, in_octave);
  library = absolute(library, in_octave);
  if (exist(library, 'file') ~= 2)
    error('tq7_build:noLibrary', 'Data-file library not found: %s', library);
  end
  if (exist(folder, 'dir') ~= 7)
    [made, message] = mkdir(folder);
    if (~made)
      error('tq7_build:folder', 'Cannot create the folder %s: %s', folder, message);
    end
  end

  % The sources of the gateway's CMake build (gateway/CMakeLists.txt); both
  % lists change together.
  sources = {'tq7.cpp', 'comment_lines.cpp', 'series_output.cpp', 'matrix_output.cpp'};
  if (ispc())
    sources{end + 1} = 'path_exists_windows.cpp';
  else
    sources{end + 1} = 'path_exists_posix.cpp';
  end
  sources = cellfun(@(name) fullfile(root, 'gateway', name), sources, 'UniformOutput', false);

  [library_folder, name, extension] = fileparts(library);
  if (strcmp(extension, '.so') && strncmp(name, 'lib', 3))
    % -l rather than the path, so that the module records the library's own
    % name, which it then finds beside itself.
    link = {['-L' library_folder], ['-l' name(4:end)]};
  else
    link = {library};
  end

  % A module of the same name that the session has loaded is let go first,
  % so that it can be replaced.
  clear('TQ7');
  if (in_octave)
    % mkoctfile passes an option it does not know to the compiler and the
    % linker, together with the next argument unless that is an option too.
    % The module is linked in FOLDER under a plain name: mkoctfile does not
    % quote the output name of its link, so a folder name with a blank in
    % it would break that.
    options = [{'-DTQ7_HOST_OCTAVE', ['-I' root]}, sources, link, ...
               {'-std=c++20', '-o', ['TQ7.' mexext()]}];
    if (isunix())
      % The module finds the library beside itself. $ORIGIN passes through
      % two shells, the one that starts mkoctfile and the one it links in.
      options{end + 1} = '-Wl,-rpath,\\\$ORIGIN';
    end
  else
    options = [{'-R2017b', '-DTQ7_HOST_MATLAB', ['-I' root]}, sources, link, ...
               {'-outdir', folder, '-output', 'TQ7'}];
    compiler = mex.getCompilerConfigurations('C++', 'Selected');
    if (~isempty(compiler) && strncmpi(compiler(1).ShortName, 'MSVC', 4))
      options{end + 1} = 'COMPFLAGS="$COMPFLAGS /std:c++20"';
    else
      options{end + 1} = 'CXXFLAGS="$CXXFLAGS -std=c++20"';
    end
    if (isunix() && ~ismac())
      options{end + 1} = 'LDFLAGS="$LDFLAGS -Wl,-rpath,\$ORIGIN"';
    end
  end
  here = pwd();
  back = onCleanup(@() cd(here));
  if (in_octave)
    cd(folder);
  end
  mex(options{:});

  write_user_files(root, folder, in_octave);
  switch (lower(extension))
    case {'.so', '.dll'}
      copy(library, folder);
    case '.lib'
      dll = fullfile(library_folder, [name '.dll']);
      if (exist(dll, 'file') == 2)
        copy(dll, folder);
      else
        fprintf('Put %s.dll beside the module or on PATH.\n', name);
      end
  end
  fprintf('TQ7 built in %s; use it after addpath(''%s'').\n', folder, folder);
end

function yes = is_text(value)
  yes = ischar(value) && size(value, 1) <= 1;
end

% The name made absolute against the current folder (and, in Octave, with a
% leading ~ expanded), so that it means the same wherever mex runs.
function name = absolute(name, in_octave)
  if (in_octave)
    name = make_absolute_filename(tilde_expand(name));
  elseif (isempty(regexp(name, '^([\\/]|[A-Za-z]:[\\/])', 'once')))
    name = fullfile(pwd(), name);
  end
end

% Every .m file of help/ (the help file TQ7.m, Contents.m for ver, and any
% function for users) into FOLDER, with the version and release date of the
% VERSION file filled in, as the CMake install writes them. Each is written
% under a temporary name and renamed into place.
function write_user_files(root, folder, in_octave)
  release = strsplit(strtrim(fileread(fullfile(root, 'VERSION'))), ' ');
  date = sscanf(release{2}, '%d-%d-%d');
  months = {'Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'};
  day = sprintf('%02d-%s-%04d', date(3), months{date(2)}, date(1));
  files = dir(fullfile(root, 'help', '*.m'));
  for k = 1:numel(files)
    text = fileread(fullfile(root, 'help', files(k).name));
    text = strrep(strrep(text, '@TQ7_VERSION@', release{1}), '@TQ7_DATE@', day);
    target = fullfile(folder, files(k).name);
    temporary = [target '.new'];
    fid = fopen(temporary, 'w');
    if (fid < 0)
      error('tq7_build:folder', 'Cannot write %s', temporary);
    end
    fwrite(fid, text);
    fclose(fid);
    if (in_octave)
      [status, message] = rename(temporary, target);
      moved = status == 0;
    else
      [moved, message] = movefile(temporary, target, 'f');
    end
    if (~moved)
      delete(temporary);
      error('tq7_build:folder', 'Cannot write %s: %s', target, message);
    end
  end
end

function copy(file, folder)
  [copied, message] = copyfile(file, folder);
  if (~copied)
    error('tq7_build:folder', 'Cannot copy %s into %s: %s', file, folder, message);
  end
end
