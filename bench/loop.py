x = 0.0
for i in range(1, 1000001):
    x = x + i*0.5
print(x)
