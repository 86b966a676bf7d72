# (Windows packages come next.)
