/* Two crops on 75 acres, limited by money and by storage. */
max: 143 wheat + 60 barley;

money: 120 wheat + 210 barley <= 15000;
storage: 110 wheat + 30 barley <= 4000;
land: wheat + barley <= 75;
