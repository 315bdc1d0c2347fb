integer proc
