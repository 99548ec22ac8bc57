/* Added to the linker's own script (INSERT): .comment, the names of the
   compilers that made each object, is left out of the program. */
SECTIONS { /DISCARD/ : { *(.comment) } } INSERT AFTER .bss;
