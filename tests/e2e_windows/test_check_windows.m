% tq7_check reading the Windows install folder (TQ7_WINDOWS_INSTALLED) on
% Linux, and copies of it with one fault each: the module is not for this
% host, and each fault of the DLL is one more problem.

%!function [ok, problems, found, text] = checked(folder)
%!  text = evalc('[ok, problems, found] = tq7_check(folder);');
%!endfunction

%!test
%! installed = getenv('TQ7_WINDOWS_INSTALLED');
%! [ok, problems, found, text] = checked(installed);
%! assert(! ok && numel(problems) == 1, text);
%! assert(! isempty(regexp(problems{1}, '^No module for this host: it loads TQ7.mex, a 64-bit Linux module', 'once')), text);
%! e2e_check({found.modules, found.module, found.library}, {{'TQ7.mexw64'}, '', 'VokDll.dll'}, 'found');
%! for part = {'TQ7.mexw64: a Windows DLL, 64-bit, x86-64, not for this host', ...
%!             'VokDll.dll beside the module: a Windows DLL, 64-bit, x86-64', ...
%!             'exports the 5 names TQ7 imports', 'TQ7.m: the help file'}
%!   assert(! isempty(strfind(text, part{1})), 'no "%s" in:\n%s', part{1}, text);
%! end

%!test
%! [base, cleanup] = e2e_folder();
%! dll = fullfile(getenv('TQ7_WINDOWS_INSTALLED'), 'VokDll.dll');
%! fid = fopen(dll, 'r');
%! bytes = fread(fid, Inf, 'uint8=>uint8')';
%! fclose(fid);
%! pe = double(typecast(bytes(61:64), 'uint32'));
%! machine = char(bytes(pe + 5:pe + 6));
%! assert(double(machine), [hex2dec('64') hex2dec('86')]);
%! x86 = char([hex2dec('4c') hex2dec('01')]);
%! cases = {
%!   'no DLL',         @(f) unlink(fullfile(f, 'VokDll.dll')), ...
%!                     '^VokDll.dll is not beside TQ7.mexw64, so MATLAB says "Invalid MEX-file ... The specified module could not be found.": copy the 64-bit VokDll.dll into'
%!   '32-bit DLL',     @(f) e2e_copy_file(dll, fullfile(f, 'VokDll.dll'), ['PE' 0 0 machine], ['PE' 0 0 x86]), ...
%!                     '^VokDll.dll is a 32-bit file \(machine x86\), which a 64-bit TQ7 cannot load: get the 64-bit VokDll.dll for x86-64'
%!   'a name missing', @(f) e2e_copy_file(dll, fullfile(f, 'VokDll.dll'), '?ReadNextFlag@@3HA', '?ReadNextFlbg@@3HA'), ...
%!                     '^VokDll.dll does not export ReadNextFlag \(\?ReadNextFlag@@3HA\), which TQ7 imports from it'
%!   'not a DLL',      @(f) e2e_copy_file(fullfile(f, 'TQ7.m'), fullfile(f, 'VokDll.dll')), ...
%!                     '^VokDll.dll is not a library or module of any platform; TQ7 needs a Windows DLL here'
%! };
%! for k = 1:rows(cases)
%!   folder = e2e_copy_files(getenv('TQ7_WINDOWS_INSTALLED'), fullfile(base, sprintf('fault %d', k)), ...
%!                           {'TQ7.mexw64', 'TQ7.m', 'tq7_check.m', 'VokDll.dll'});
%!   cases{k, 2}(folder);
%!   [ok, problems, ~, text] = checked(folder);
%!   assert(! ok && numel(problems) == 2, '%s: got:\n%s', cases{k, 1}, text);
%!   assert(! isempty(regexp(problems{2}, cases{k, 3}, 'once')), '%s: got:\n%s', cases{k, 1}, text);
%! end
