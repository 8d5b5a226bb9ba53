function e2e_check(got, want, label)
% Fails, naming `label` and showing both values, unless `got` equals `want`
% in class, size and every element (NaN equal to NaN).
  if (! strcmp(class(got), class(want)) || ! isequal(size(got), size(want)) || ! isequaln(got, want))
    error('e2e:check', '%s: got %s %s, want %s %s\n  got:  %s\n  want: %s', label, ...
          class(got), mat2str(size(got)), class(want), mat2str(size(want)), ...
          show(got), show(want));
  end
end

function text = show(value)
  if (iscell(value))
    parts = cellfun(@show, value, 'UniformOutput', false);
    text = ['{' strjoin(parts, ', ') '}'];
    return;
  end
  if (ischar(value) && rows(value) <= 1 && numel(value) <= 200 && all(value >= 32 & value < 127))
    text = ['''' value ''''];
    return;
  end
  if (ischar(value))
    value = double(value);
  end
  if (numel(value) > 40)
    text = '(too large to show)';
  else
    text = mat2str(value, 17);
  end
end
