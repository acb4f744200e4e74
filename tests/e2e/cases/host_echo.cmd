echo plain text
ECHO Mixed Case Command
echo
   echo   two blanks stay, the separator goes
Echo ends with blanks  

echo after an empty line
