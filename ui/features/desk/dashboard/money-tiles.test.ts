import { describe, expect, it } from 'vitest';
import { moneyTiles } from './money-tiles';

describe('moneyTiles', () => {
  it('sums owed (pending + demanded), estimated and billed; ignores other statuses', () => {
    const tiles = moneyTiles([
      { status: 'pending', amountCents: 250 },
      { status: 'pending', amountCents: 1000 },
      { status: 'demanded', amountCents: 123456 },
      { status: 'paid', amountCents: 999 },
      { status: 'refunded', amountCents: 5000 },
      { status: 'demanded', amountCents: Number.NaN },
    ]);
    expect(tiles.map((t) => [t.title, t.amount, t.countText, t.tone])).toEqual([
      ['Money owed', '$1247.06', '4 fees', 'over'],
      ['Estimated, not billed', '$12.50', '2 fees', 'neutral'],
      ['Billed, awaiting payment', '$1234.56', '2 fees', 'neutral'],
    ]);
  });

  it('shows nothing owed in the ok tone, singular unit for one fee', () => {
    const tiles = moneyTiles([{ status: 'paid', amountCents: 5 }]);
    expect(tiles[0]).toMatchObject({ amount: '$0.00', countText: '0 fees', tone: 'ok' });
    expect(moneyTiles([{ status: 'pending', amountCents: -5 }])[1]).toMatchObject({
      amount: '-$0.05',
      countText: '1 fee',
    });
  });
});
