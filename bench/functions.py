def f1(x, j):
    return x * 0.5 + j

b = [[(i + j) * 0.001 for j in range(200)] for i in range(1000)]
s = 0.
n = 0
for i in range(1000):
    for j in range(200):
        x = b[i][j]
        r = f1(x, j)
        s = s + r
        if r > 100.:
            n = n + 1
print(s, n)
