function [data, comment, warned] = e2e_tq7(varargin)
% Calls [data, comment] = TQ7(...) and returns the text of the last warning
% it gave ('' when none).
  lastwarn('');
  [data, comment] = TQ7(varargin{:});
  warned = lastwarn();
end
