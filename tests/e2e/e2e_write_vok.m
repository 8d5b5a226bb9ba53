function path = e2e_write_vok(folder, name, bytes)
% Writes `bytes` (char or uint8) unchanged to folder/name and returns the path.
  path = fullfile(folder, name);
  fid = fopen(path, 'w');
  if (fid < 0)
    error('e2e:write', 'cannot create %s', path);
  end
  count = fwrite(fid, uint8(bytes), 'uint8');
  fclose(fid);
  if (count != numel(bytes))
    error('e2e:write', 'short write to %s', path);
  end
end
