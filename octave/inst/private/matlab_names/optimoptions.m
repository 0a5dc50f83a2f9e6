## -*- texinfo -*-
## @deftypefn {} {[@dots{}] =} optimoptions (@dots{})
## MATLAB's name for @code{kestrix_optimoptions}, on the path only after
## @code{kestrix_matlab_names on}.
## @seealso{kestrix_optimoptions, kestrix_matlab_names}
## @end deftypefn
function varargout = optimoptions (varargin)
  [varargout{1:max (nargout, 1)}] = kestrix_optimoptions (varargin{:});
endfunction
