HIGHSCORES_MAX_POSITION = 10;
HIGHSCORES	= {};HIGHSCORES[1] = {{name = "Old Maren", score = 30000},{name = "Tobin", score = 24000},{name = "Elowen", score = 19000},{name = "Pip", score = 15000},{name = "Rosalind", score = 11000},{name = "Bram", score = 8000},{name = "Willa", score = 5500},{name = "Corin", score = 3500},{name = "Nell", score = 2000},{name = "Fenn", score = 1000},};
