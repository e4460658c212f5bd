; Broken: a third operand and an undefined start.
;redcode-94
;assert 1
       djn.f 1, 2, 3
       org nowhere
