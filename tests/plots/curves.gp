# Plots of the project's own for the comparison with hp2xx: the terminal
# and the output file are set on gnuplot's command line.
set title "Damped waves"
set xlabel "time (s)"
set ylabel "amplitude"
set key top right box
set grid
set xrange [0:10]
set samples 200
plot exp(-x/4)*sin(2*x) title "damped sine" with lines, \
     exp(-x/4)*cos(2*x) title "damped cosine" with linespoints pointinterval 10, \
     0.5*exp(-x/3) title "envelope" with lines dashtype 2
