function folder = e2e_copy_files(from, folder, names)
% Makes `folder` and copies the files `names` of the folder `from` into it.
  mkdir(folder);
  for name = names
    e2e_copy_file(fullfile(from, name{1}), fullfile(folder, name{1}));
  end
end
