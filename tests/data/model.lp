/* A small mixed-integer model: a range, a negative lower bound, an integer. */
min: 3 x + 2 y + 4 z;

demand: x + y + z >= 5.5;
spread: -2 <= x - y <= 3;
mix: x + 3 z >= 2;

x <= 4;
z >= -1;
z <= 6;

int y;
