function err = e2e_tq7_error(nout, varargin)
% Calls TQ7(...) with `nout` outputs and returns the error it raised; fails
% when it raised none.
  out = cell(1, nout);
  try
    [out{:}] = TQ7(varargin{:});
  catch err
    return;
  end
  error('e2e:noError', 'TQ7 raised no error');
end
