%!test
%! [data, comment] = TQ7(fullfile(getenv('TQ7_EXAMPLES'), 'run12.vok'));
%! assert(data, [0.5 1 10 100; 0.75 2 20 200; 1 3 30 300; 1.25 4 40 400]);
%! assert(cellstr(comment), {'Run 12, detector A'; ''; 'Operator: night shift'});
