function kb = e2e_resident_kb()
% The resident memory of this Octave process, in kB.
  status = fileread('/proc/self/status');
  kb = str2double(regexp(status, 'VmRSS:\s*(\d+)', 'tokens', 'once'){1});
end
