echo @ISPRIME[97]
