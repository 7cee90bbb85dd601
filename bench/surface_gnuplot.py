# The surface job of bench/surface.vsl in gnuplot: pm3d of the same
# function sampled on a 1000 x 1000 grid, lit (its lighting option), hidden
# parts removed by depth order, to PNG of 1200 x 900 pixels.
import subprocess

subprocess.run(
    [
        "gnuplot",
        "-e",
        "set term pngcairo size 1200,900; set output 'surface_gnuplot.png'; "
        "set samples 1000; set isosamples 1000; set xrange [0:999]; set yrange [0:999]; "
        "set pm3d depthorder lighting; unset surface; "
        "splot sin(x*0.01)*cos(y*0.013) with pm3d notitle",
    ],
    check=True,
)
