echo batch=%_batch transient=%_transient pipe=%[_pipe] name=[%_batchname] line=[%_batchline]
set Colour=blue green
echo [%colour] [%COLOUR] [%[Colour]]
echo %[colour]s|%colours|
echo 100% %% %%colour %[ %[two words] %
set colour=
echo [%colour]
set a=1
set b=%a%a
echo %b
set _transient=1
echo %_transient%_pipe
rem %colour
