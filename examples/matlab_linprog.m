% A MATLAB script for linprog, intlinprog and optimoptions. In Octave it
% runs unchanged on kestrix after
%   pkg load kestrix
%   kestrix_matlab_names on
% Its printed output is in matlab_linprog.out.

% A workshop makes chairs and tables: profit 30 and 70 each; a chair takes
% 2 hours of carpentry and 1 of finishing, a table 4 and 3; 100 hours of
% carpentry and 60 of finishing a week; at most 25 tables sell.
f = -[30; 70];                  % linprog minimizes: the profit negated
A = [2 4; 1 3];
b = [100; 60];
lb = [0; 0];
ub = [Inf; 25];
options = optimoptions('linprog', 'Display', 'off');
[x, fval, exitflag, output, lambda] = linprog(f, A, b, [], [], lb, ub, options);
fprintf('%s\n', output.message);
fprintf('chairs %g, tables %g, profit %g (exit flag %d)\n', x(1), x(2), -fval, exitflag);
fprintf('an hour more of carpentry is worth %g, of finishing %g\n', lambda.ineqlin);

% Whole pieces only, and a delivery van that takes 25 of them.
A(3, :) = [1 1];
b(3) = 25;
options = optimoptions('intlinprog', 'Display', 'off', 'MaxTime', 60);
[x, fval, exitflag, output] = intlinprog(f, [1 2], A, b, [], [], lb, ub, [], options);
fprintf('%s\n', output.message);
fprintf('chairs %g, tables %g, profit %g (exit flag %d, gap %g)\n', x(1), x(2), -fval, exitflag, ...
        output.absolutegap);

% More than the hours allow: no plan.
[x, fval, exitflag, output] = linprog(f, A, b, [1 1], 80, lb, ub, optimoptions('linprog', 'Display', 'off'));
fprintf('%s (exit flag %d, x is %dx%d)\n', output.message, exitflag, size(x));
