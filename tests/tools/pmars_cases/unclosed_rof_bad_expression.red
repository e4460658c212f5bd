; Broken: an unclosed FOR and an unbalanced expression.
;redcode-94
;assert 1
x      equ (1+
       dat x
       for 3
       dat 0
