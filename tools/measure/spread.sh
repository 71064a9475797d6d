# Sourced by the measuring scripts here. spread: reads one number a line and prints
# "COUNT MEDIAN SMALLEST LARGEST" (nothing when there is none), the median of an even count
# being the mean of the middle two.
spread() {
    sort -g | awk '{v[NR] = $1} END {
        if (NR) printf "%d %g %g %g\n", NR,
            (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
}
