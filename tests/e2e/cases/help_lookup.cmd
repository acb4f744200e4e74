help ISPRIME
help @nosuch
help
help   @gcf  
echo after
