echo before
if 1==2 exit
if not 1==2 exit
echo never
