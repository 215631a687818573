# A second plot of the project's own: filled boxes and areas, text at an
# angle and a font of its own; terminal and output set on the command line.
set title "Monthly rainfall"
set ylabel "rain (mm)" rotate by 90
set xtics rotate by 45 right
set style fill pattern 2 border
set boxwidth 0.6
set label "peak" at 7,95 rotate by 30
set yrange [0:120]
plot '-' using 1:2:xtic(3) with boxes title "rain", \
     '-' using 1:2 with filledcurves y1=0 fs solid 0.3 title "mean"
1 40 Jan
2 35 Feb
3 50 Mar
4 62 Apr
5 70 May
6 85 Jun
7 95 Jul
8 80 Aug
9 60 Sep
e
1 30
5 60
9 50
e
