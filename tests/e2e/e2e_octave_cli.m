function octave = e2e_octave_cli()
% The octave-cli of the Octave that runs the test, for child sessions; the
% one on PATH when that Octave has none of its own.
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  if (! exist(octave, 'file'))
    octave = 'octave-cli';
  end
end
