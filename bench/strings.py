s = ''
for i in range(20000):
    s = s + str(i) + ','
n = 0
for i in range(2000):
    p = s.find(str(i * 10) + ',')
    t = s[p:p + 4]
    n = n + len(t)
print(len(s), n)
