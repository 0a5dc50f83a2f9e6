## -*- texinfo -*-
## @deftypefn {} {[@dots{}] =} intlinprog (@dots{})
## MATLAB's name for @code{kestrix_intlinprog}, on the path only after
## @code{kestrix_matlab_names on}.
## @seealso{kestrix_intlinprog, kestrix_matlab_names}
## @end deftypefn
function varargout = intlinprog (varargin)
  [varargout{1:max (nargout, 1)}] = kestrix_intlinprog (varargin{:});
endfunction
