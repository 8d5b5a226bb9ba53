function e2e_copy_file(from, to, find, replace)
% Copies the bytes of `from` to `to` with Octave's own file functions (no
% shell sees either name). With `find` and `replace` (byte strings of one
% length), every occurrence of `find` is replaced; it must occur.
  fid = fopen(from, 'r');
  if (fid < 0)
    error('e2e:copy', 'cannot read %s', from);
  end
  bytes = fread(fid, Inf, 'uint8=>uint8')';
  fclose(fid);
  if (nargin == 4)
    at = strfind(char(bytes), find);
    if (isempty(at) || numel(find) != numel(replace))
      error('e2e:copy', '%s holds no "%s"', from, find);
    end
    for k = at
      bytes(k:k + numel(find) - 1) = uint8(replace);
    end
  end
  [folder, name, extension] = fileparts(to);
  e2e_write_vok(folder, [name extension], bytes);
end
