/** The desk's money section: what is owed, estimated and billed across all requests. */
import { countOf } from '../../../domain/plural';
import { summariseFees } from '../../../domain/fees';
import { formatMoney } from '../../../domain/money';

export interface MoneyTile {
  key: 'unpaid' | 'pending' | 'demanded';
  title: string;
  amount: string;
  countText: string;
  tone: 'over' | 'ok' | 'neutral';
}

export const MONEY_HEADING = 'Money';
export const MONEY_NOTE = 'across all requests';

/** The three money tiles from the tenant's fees; fees of unknown status count nowhere. */
export function moneyTiles(
  fees: readonly { status?: string | null; amountCents?: number | null }[],
): MoneyTile[] {
  const s = summariseFees(fees);
  const fee = (n: number) => countOf(n, 'fee', 'fees');
  return [
    {
      key: 'unpaid',
      title: 'Money owed',
      amount: formatMoney(s.unpaid.cents),
      countText: fee(s.unpaid.count),
      tone: s.unpaid.count > 0 ? 'over' : 'ok',
    },
    {
      key: 'pending',
      title: 'Estimated, not billed',
      amount: formatMoney(s.pending.cents),
      countText: fee(s.pending.count),
      tone: 'neutral',
    },
    {
      key: 'demanded',
      title: 'Billed, awaiting payment',
      amount: formatMoney(s.demanded.cents),
      countText: fee(s.demanded.count),
      tone: 'neutral',
    },
  ];
}
