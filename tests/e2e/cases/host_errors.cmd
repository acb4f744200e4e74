echo before
frobnicate the widget
set =nothing
set novalue
echo after
