# Draws the Pb-Sn diagram of diagram.dat, which the example program diagram writes, into diagram.png:
#   gnuplot diagram.gp
# Each block of diagram.dat holds the points of one kind of boundary (the same phases below and above
# it), and becomes one line.
set terminal pngcairo size 900,640 font ",11" noenhanced
set output "diagram.png"
set title "Pb-Sn at 1 bar"
set xlabel "mole fraction of Sn"
set ylabel "T (K)"
# The number of blocks, counted before the ranges are set: stats keeps to them.
stats "diagram.dat" using 1 nooutput
set xrange [0:1]
set yrange [300:620]
set key off
set grid

set label "LIQUID" at 0.55, 580 center
set label "FCC_A1 + LIQUID" at 0.24, 520 center
set label "BCT_A5 + LIQUID" at 0.86, 464 center
set label "FCC_A1" at 0.04, 420 center rotate by 90
set label "FCC_A1 + BCT_A5" at 0.55, 390 center
set label "BCT_A5" at 0.992, 420 right rotate by 90

plot for [i = 0:STATS_blocks - 1] "diagram.dat" index i using 1:2 with linespoints lw 2 pt 7 ps 0.7 lc rgb "#1f4e99"
