/** Money as whole US cents. */

/** An integer count of US cents. */
export type Cents = number & { readonly __brand: 'Cents' };

/** Marks a number as cents (rounded to a whole cent). */
export function cents(amount: number): Cents {
  return Math.round(amount) as Cents;
}

/**
 * Display text of an amount: "-" for a negative amount, then "$", whole
 * dollars, ".", two-digit cents; no thousands separators.
 *
 * @example formatMoney(123450) // "$1234.50"; formatMoney(-5) // "-$0.05"
 */
export function formatMoney(amount: number): string {
  const whole = Math.round(amount);
  const abs = Math.abs(whole);
  return `${whole < 0 ? '-' : ''}$${Math.floor(abs / 100)}.${String(abs % 100).padStart(2, '0')}`;
}
