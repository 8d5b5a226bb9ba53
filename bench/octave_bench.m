## -*- texinfo -*-
## @deftypefn {} {} octave_bench (@var{build_dir})
## Where a user's time goes in one TQ7 call on a series file of 100 segments
## of 10^4 points: the whole call, the stand-in library's reader alone on the
## same file (vok_read_time, built beside the benchmarks), and double() on the
## same values held in Octave as single. Prints one line of medians.
##
## Expects the installed module on the path. Writes the file once, into
## BUILD_DIR/octave-bench.
## @end deftypefn
function octave_bench (build_dir)
  segments = 100;
  points = 10000;
  folder = fullfile (build_dir, "octave-bench");
  file = fullfile (folder, sprintf ("series-%dx%d.vok", segments, points));
  if (! exist (file, "file"))
    write_series (folder, file, segments, points);
  endif
  setenv ("VOKDLL_FILE", "");

  data = TQ7 (file);
  if (! isequal (size (data), [points, segments + 1]))
    error ("octave_bench:size", "TQ7 gave a %dx%d matrix", rows (data), columns (data));
  endif
  call_ms = median_ms (@() TQ7 (file), 11);

  reader = fullfile (build_dir, "bench", "vok_read_time");
  [status, out] = system (sprintf ("'%s' '%s' 11", reader, file));
  figures = sscanf (out, "%f %d");
  if (status != 0 || numel (figures) != 2 || figures(2) != segments)
    error ("octave_bench:reader", "vok_read_time failed: %s", out);
  endif
  reader_ms = figures(1);

  values = single (data);
  widen_ms = median_ms (@() double (values), 21);

  printf ("octave %dx%d  TQ7=%.1fms  reader=%.1fms  double(single)=%.1fms\n",
          segments, points, call_ms, reader_ms, widen_ms);
endfunction

function ms = median_ms (f, runs)
  times = zeros (runs, 1);
  for k = 1:runs
    start = tic ();
    result = f ();
    times(k) = toc (start);
  endfor
  ms = 1000 * median (times);
endfunction

## Y values of single precision, written with enough digits to read back
## exactly; X from start and step.
function write_series (folder, file, segments, points)
  mkdir (folder);
  rand ("seed", 42);
  part = [file ".part"];
  fid = fopen (part, "w");
  fprintf (fid, "VOK 1\ncomment benchmark series, %d segments of %d points\nstart 0\nstep 0.001\n",
           segments, points);
  for s = 1:segments
    y = single (1000 * rand (1, points) - 500);
    fprintf (fid, "y%s\n", sprintf (" %.9g", y));
  endfor
  fclose (fid);
  rename (part, file);
endfunction
