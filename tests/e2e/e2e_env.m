function cleanup = e2e_env(value)
% Sets VOKDLL_FILE to `value` ([] unsets it); `cleanup` puts back what was there.
  old = getenv('VOKDLL_FILE');
  if (ischar(value))
    setenv('VOKDLL_FILE', value);
  else
    unsetenv('VOKDLL_FILE');
  end
  cleanup = onCleanup(@() setenv('VOKDLL_FILE', old));
end
