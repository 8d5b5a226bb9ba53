function [folder, cleanup] = e2e_folder()
% A fresh temporary folder, removed with all it holds when `cleanup` goes.
  folder = tempname();
  [ok, msg] = mkdir(folder);
  if (! ok)
    error('e2e:folder', 'cannot create %s: %s', folder, msg);
  end
  cleanup = onCleanup(@() remove_tree(folder));
end

function remove_tree(folder)
  if (exist(folder, 'dir'))
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end
end
