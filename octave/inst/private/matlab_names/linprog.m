## -*- texinfo -*-
## @deftypefn {} {[@dots{}] =} linprog (@dots{})
## MATLAB's name for @code{kestrix_linprog}, on the path only after
## @code{kestrix_matlab_names on}.
## @seealso{kestrix_linprog, kestrix_matlab_names}
## @end deftypefn
function varargout = linprog (varargin)
  [varargout{1:max (nargout, 1)}] = kestrix_linprog (varargin{:});
endfunction
