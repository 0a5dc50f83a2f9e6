## -*- texinfo -*-
## @deftypefn  {} {} kestrix_matlab_names on
## @deftypefnx {} {} kestrix_matlab_names off
## @deftypefnx {} {@var{on} =} kestrix_matlab_names ()
## Puts MATLAB's names @code{linprog}, @code{intlinprog} and
## @code{optimoptions} on the path, calling @code{kestrix_linprog},
## @code{kestrix_intlinprog} and @code{kestrix_optimoptions}, so a MATLAB
## script that calls them runs unchanged; @code{off} takes them away again.
##
## @code{pkg load kestrix} alone defines none of these names: another
## package's @code{linprog} (octave-optim's) stays what @code{linprog} calls
## until @code{kestrix_matlab_names on}, which prints each function the names
## now shadow.  The names go to the front of the path: a package loaded after
## them comes before them.  Without an argument, answers whether the names
## are on the path.
##
## @example
## pkg load kestrix
## kestrix_matlab_names on
## x = linprog (f, A, b);
## kestrix_matlab_names off
## @end example
## @seealso{kestrix_linprog, kestrix_intlinprog, kestrix_optimoptions}
## @end deftypefn

function on = kestrix_matlab_names (state)
  names = {"linprog", "intlinprog", "optimoptions"};
  ## In private/, which no genpath of an installed tree adds to the path.
  folder = fullfile (fileparts (mfilename ("fullpath")), "private", "matlab_names");
  is_on = any (strcmp (strsplit (path (), pathsep ()), folder));
  if (nargin == 0)
    on = is_on;
    return;
  endif
  switch (state)
    case "on"
      if (is_on)
        rmpath (folder);
      endif
      shadowed = cellfun (@which, names, "UniformOutput", false);
      addpath (folder);
      printf ("kestrix_matlab_names: linprog, intlinprog and optimoptions call kestrix_linprog, kestrix_intlinprog and kestrix_optimoptions\n");
      for k = find (! cellfun (@isempty, shadowed))
        printf ("  %s shadows %s\n", names{k}, shadowed{k});
      endfor
    case "off"
      if (is_on)
        rmpath (folder);
      endif
    otherwise
      error ("kestrix_matlab_names: STATE must be \"on\" or \"off\"");
  endswitch
endfunction

%!test
%! ## A linprog of another package stays until "on", which says it shadows it.
%! other = tempname ();
%! mkdir (other);
%! fid = fopen (fullfile (other, "linprog.m"), "w");
%! fputs (fid, "function x = linprog (varargin)\n  x = \"other\";\nendfunction\n");
%! fclose (fid);
%! addpath (other);
%! unwind_protect
%!   assert ({kestrix_matlab_names(), linprog()}, {false, "other"});
%!   printed = evalc ("kestrix_matlab_names on");
%!   assert (printed, ["kestrix_matlab_names: linprog, intlinprog and optimoptions call kestrix_linprog, kestrix_intlinprog and kestrix_optimoptions\n" ...
%!                     "  linprog shadows " fullfile(other, "linprog.m") "\n"]);
%!   assert (kestrix_matlab_names (), true);
%!   options = optimoptions ("linprog", "Display", "off");
%!   [x, fval, exitflag] = linprog ([-1 -1], [1 2], 4, [], [], [0 0], [3 3], options);
%!   assert ({x, fval, exitflag}, {[3; 0.5], -3.5, 1}, 1e-9);
%!   x = intlinprog ([-1 -1], [1 2], [1 2], 4, [], [], [0 0], [3 3], optimoptions ("intlinprog", "Display", "off"));
%!   assert (-sum (x), -3, 1e-9);
%!   ## on twice: still one entry, and the names of kestrix shadow nothing new
%!   printed = evalc ("kestrix_matlab_names on");
%!   assert (sum (strcmp (strsplit (path (), pathsep ()), fileparts (which ("linprog")))), 1);
%!   kestrix_matlab_names off
%!   assert ({kestrix_matlab_names(), linprog(), which("intlinprog")}, {false, "other", ""});
%! unwind_protect_cleanup
%!   kestrix_matlab_names off
%!   rmpath (other);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (other, "s");
%! end_unwind_protect
%!error <kestrix_matlab_names: STATE must be "on" or "off"> kestrix_matlab_names yes
