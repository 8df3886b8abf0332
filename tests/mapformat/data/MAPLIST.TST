 39 ,Default latitude       DEFAULT list
 77 ,Default longitude
 100 ,Default range
 0 ,!KIVO1<abcdefghijklmnopq
Any text here
* BEGIN *
USA.MAP,39,96,3000,The country
*OLD.MAP,39,77,512,suppressed
MD.MAP,39,77,128,Maryland
BALT.MAP,39.3,76.6,16,Baltimore
BROKEN.MAP,39,77,16
TOOLONGNAME12.MAP,39,77,16,bad
