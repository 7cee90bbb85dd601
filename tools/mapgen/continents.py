"""Continent of every country of Natural Earth's country layer, by its name
(some features have no ISO id, and one id serves two features).

Continent numbers: 1 Antarctica, 2 Africa, 3 Asia, 4 Australia and Oceania,
5 Europe, 6 North America (with Central America, the Caribbean and
Greenland), 7 South America.

The hard cases, settled once:
- Countries across two continents belong to one: Russia to Europe;
  Turkey, Kazakhstan, Georgia, Azerbaijan, Armenia and Cyprus (with N.
  Cyprus) to Asia; Egypt to Africa; Panama to North America; Indonesia and
  Timor-Leste to Asia, Papua New Guinea to Oceania.
- Features without an id go by where they lie: Kosovo Europe, Somaliland
  Africa, N. Cyprus and Siachen Glacier Asia, Indian Ocean Ter. (Christmas
  and Cocos Islands) Asia.
- Overseas parts of a country go to the continent they lie on in the
  continent outlines and the coast lines (OVERSEAS below says which parts
  of which countries move, by a box around them); in the country regions of
  the continent routines they stay with their country (French Guiana is
  shaded with France by the European routine).
  Other outlying islands stay with their country (the Canary Islands,
  Madeira and the Azores with Spain and Portugal, Hawaii and Alaska with the
  United States).
- Islands far from any continent: the Pacific islands belong to Oceania
  (also the American territories Guam, the N. Mariana Is. and American
  Samoa); Bermuda to North America; Saint Helena, Cabo Verde and the Indian
  Ocean islands west of India to Africa (the Maldives and the British Indian
  Ocean Territory to Asia); South Georgia and the Falklands to South
  America; Heard and McDonald Islands to Oceania, the French Southern and
  Antarctic Lands to Africa.
"""

CONTINENTS = {
    1: ['Antarctica'],
    2: ['Algeria', 'Angola', 'Benin', 'Botswana', 'Burkina Faso', 'Burundi', 'Cabo Verde',
        'Cameroon', 'Central African Rep.', 'Chad', 'Comoros', 'Congo', "Côte d'Ivoire",
        'Dem. Rep. Congo', 'Djibouti', 'Egypt', 'Eq. Guinea', 'Eritrea', 'eSwatini',
        'Ethiopia', 'Fr. S. Antarctic Lands', 'Gabon', 'Gambia', 'Ghana', 'Guinea',
        'Guinea-Bissau', 'Kenya', 'Lesotho', 'Liberia', 'Libya', 'Madagascar', 'Malawi',
        'Mali', 'Mauritania', 'Mauritius', 'Morocco', 'Mozambique', 'Namibia', 'Niger',
        'Nigeria', 'Rwanda', 'S. Sudan', 'Saint Helena', 'São Tomé and Principe', 'Senegal',
        'Seychelles', 'Sierra Leone', 'Somalia', 'Somaliland', 'South Africa', 'Sudan',
        'Tanzania', 'Togo', 'Tunisia', 'Uganda', 'W. Sahara', 'Zambia', 'Zimbabwe'],
    3: ['Afghanistan', 'Armenia', 'Azerbaijan', 'Bahrain', 'Bangladesh', 'Bhutan',
        'Br. Indian Ocean Ter.', 'Brunei', 'Cambodia', 'China', 'Cyprus', 'Georgia',
        'Hong Kong', 'India', 'Indian Ocean Ter.', 'Indonesia', 'Iran', 'Iraq', 'Israel',
        'Japan', 'Jordan', 'Kazakhstan', 'Kuwait', 'Kyrgyzstan', 'Laos', 'Lebanon', 'Macao',
        'Malaysia', 'Maldives', 'Mongolia', 'Myanmar', 'N. Cyprus', 'Nepal', 'North Korea',
        'Oman', 'Pakistan', 'Palestine', 'Philippines', 'Qatar', 'Saudi Arabia', 'Siachen Glacier',
        'Singapore', 'South Korea', 'Sri Lanka', 'Syria', 'Taiwan', 'Tajikistan', 'Thailand',
        'Timor-Leste', 'Turkey', 'Turkmenistan', 'United Arab Emirates', 'Uzbekistan',
        'Vietnam', 'Yemen'],
    4: ['American Samoa', 'Ashmore and Cartier Is.', 'Australia', 'Cook Is.', 'Fiji',
        'Fr. Polynesia', 'Guam', 'Heard I. and McDonald Is.', 'Kiribati', 'Marshall Is.',
        'Micronesia', 'N. Mariana Is.', 'Nauru', 'New Caledonia', 'New Zealand', 'Niue',
        'Norfolk Island', 'Palau', 'Papua New Guinea', 'Pitcairn Is.', 'Samoa', 'Solomon Is.',
        'Tonga', 'Vanuatu', 'Wallis and Futuna Is.'],
    5: ['Åland', 'Albania', 'Andorra', 'Austria', 'Belarus', 'Belgium', 'Bosnia and Herz.',
        'Bulgaria', 'Croatia', 'Czechia', 'Denmark', 'Estonia', 'Faeroe Is.', 'Finland',
        'France', 'Germany', 'Greece', 'Guernsey', 'Hungary', 'Iceland', 'Ireland',
        'Isle of Man', 'Italy', 'Jersey', 'Kosovo', 'Latvia', 'Liechtenstein', 'Lithuania',
        'Luxembourg', 'Macedonia', 'Malta', 'Moldova', 'Monaco', 'Montenegro', 'Netherlands',
        'Norway', 'Poland', 'Portugal', 'Romania', 'Russia', 'San Marino', 'Serbia',
        'Slovakia', 'Slovenia', 'Spain', 'Sweden', 'Switzerland', 'Ukraine',
        'United Kingdom', 'Vatican'],
    6: ['Anguilla', 'Antigua and Barb.', 'Aruba', 'Bahamas', 'Barbados', 'Belize', 'Bermuda',
        'British Virgin Is.', 'Canada', 'Cayman Is.', 'Costa Rica', 'Cuba', 'Curaçao',
        'Dominica', 'Dominican Rep.', 'El Salvador', 'Greenland', 'Grenada', 'Guatemala',
        'Haiti', 'Honduras', 'Jamaica', 'Mexico', 'Montserrat', 'Nicaragua', 'Panama',
        'Puerto Rico', 'Saint Lucia', 'Sint Maarten', 'St-Barthélemy', 'St-Martin',
        'St. Kitts and Nevis', 'St. Pierre and Miquelon', 'St. Vin. and Gren.',
        'Trinidad and Tobago', 'Turks and Caicos Is.', 'U.S. Virgin Is.',
        'United States of America'],
    7: ['Argentina', 'Bolivia', 'Brazil', 'Chile', 'Colombia', 'Ecuador', 'Falkland Is.',
        'Guyana', 'Paraguay', 'Peru', 'S. Geo. and the Is.', 'Suriname', 'Uruguay',
        'Venezuela'],
}

# Features without an ISO 3166 country code of their own are shaded with the
# country whose code covers them; their borders are still drawn.
ISO_PARENT = {'Kosovo': 'Serbia', 'Somaliland': 'Somalia', 'N. Cyprus': 'Cyprus'}

CONTINENT_OF = {name: c for c, names in CONTINENTS.items() for name in names}

# (country, west, east, south, north, continent): a part of the country
# whose first point lies in the box belongs to that continent.
OVERSEAS = [
    ('France', -60, -50, 0, 10, 7),      # French Guiana
    ('France', -65, -59, 13, 19, 6),     # Guadeloupe, Martinique
    ('France', 40, 60, -25, -10, 2),     # Réunion, Mayotte
    ('Netherlands', -70, -62, 11, 19, 6),  # Caribbean Netherlands
]


def continent_of_part(name, lon, lat):
    for country, w, e, s, n, c in OVERSEAS:
        if country == name and w <= lon <= e and s <= lat <= n:
            return c
    return CONTINENT_OF[name]
